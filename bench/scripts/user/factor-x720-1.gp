print(matsize(factor(x^720 - 1)));
