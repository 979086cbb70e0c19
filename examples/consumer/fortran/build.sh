gfortran hilbert4.f90 $(pkg-config --cflags --libs velmora) -o hilbert4
