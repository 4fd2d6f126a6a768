print(matsize(factor(x^4802 - 1)));
