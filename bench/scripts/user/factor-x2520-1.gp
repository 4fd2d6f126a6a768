print(matsize(factor(x^2520 - 1)));
