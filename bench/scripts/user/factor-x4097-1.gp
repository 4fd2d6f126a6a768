print(matsize(factor(x^4097 - 1)));
