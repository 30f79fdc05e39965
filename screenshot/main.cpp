#include "screenshot/program.h"

int main(int argc, char** argv) {
    return quillon::screenshot::runScreenshot(argc, argv);
}
