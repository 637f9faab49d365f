// Does nothing; linked against the C++ runtime all the same (see bench/CMakeLists.txt).
int main() { return 0; }
