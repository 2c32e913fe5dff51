#include "kiln/app/EntryPoint.h"

int main(int argc, char** argv) {
    return Kiln::Main(argc, argv);
}
