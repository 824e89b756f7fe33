// A program that ends at once: what the launch figure starts by the thousand.
int main() { return 0; }
