// The main of a program that holds several tests: it runs the one its first argument names.
#include "CoreTestMain.h"

int main(int argc, char **argv)
{
    return TestMain::runGroup(argc, argv);
}
