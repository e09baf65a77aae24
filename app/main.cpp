#include <cstdio>

int main() {
    std::puts("Demon Sky: engine under construction");
    return 0;
}
