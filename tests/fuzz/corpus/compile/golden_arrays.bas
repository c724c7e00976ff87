' Array elements with computed indexes, SELECT CASE on a sum.
arr VAR BYTE[8]
i VAR BYTE
w VAR WORD
arr[i] = w + 1
READ 5, arr[i]
w = arr[i + 1]
SELECT CASE i + 1
  CASE IS < 3
    w = 0
END SELECT
