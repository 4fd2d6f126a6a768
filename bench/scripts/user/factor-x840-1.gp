print(matsize(factor(x^840 - 1)));
