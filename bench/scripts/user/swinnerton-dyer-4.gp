\\ The Swinnerton-Dyer polynomial of the primes 2, 3, 5, 7 (degree 16).
print(matsize(factor(x^16-136*x^14+6476*x^12-141912*x^10+1513334*x^8-7453176*x^6+13950764*x^4-5596840*x^2+46225)));
