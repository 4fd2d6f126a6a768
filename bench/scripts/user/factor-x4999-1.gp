print(matsize(factor(x^4999 - 1)));
