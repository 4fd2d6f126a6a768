print(matsize(factor(x^360 - 1)));
