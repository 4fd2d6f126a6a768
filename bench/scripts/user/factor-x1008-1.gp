print(matsize(factor(x^1008 - 1)));
