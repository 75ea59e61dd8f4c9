/*
 * Hands the arguments to programMain and returns its result as the exit code.
 */
#include "CommandLine.h"

int main(int argc, char** argv)
{
    return velmora::app::programMain(argc, argv);
}
