' Default chip when no -p is given: the PIC16F877A.
INCLUDE "16F877A.BAS"
