// The console program (kzlw).
int main() { return 0; }
