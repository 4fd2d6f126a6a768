N = 120; X = 12345;
M = matrix(N, N);
for (I = 1, N, for (J = 1, N, X = (1103515245*X + 12345) % 2^31; M[I, J] = (X \ 65536) % 1024 - 512));
print(matdet(M));
