s=0; for(i=1,10^7,s+=i); print(s)
