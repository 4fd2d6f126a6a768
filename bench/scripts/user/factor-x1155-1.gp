print(matsize(factor(x^1155 - 1)));
