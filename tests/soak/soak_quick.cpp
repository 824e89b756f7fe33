// A program that ends at once: what the launch soak starts by the hundred.
int main() { return 0; }
