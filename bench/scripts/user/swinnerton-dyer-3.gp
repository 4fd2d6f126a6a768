\\ The Swinnerton-Dyer polynomial of the primes 2, 3, 5 (degree 8).
print(matsize(factor(x^8-40*x^6+352*x^4-960*x^2+576)));
