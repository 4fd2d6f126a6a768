default(parisizemax, 10^9);
N = 100;
M = matrix(N, N, I, J, ((7*I*J + 3) % 11 - 5)/((I + J) % 5 + 1));
for (I = 1, N, M[I, I] += 100);
A = 1/M;
print(A[1, 1]);
