print(matsize(factor(x^1260 - 1)));
