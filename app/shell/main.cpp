/*
 * Passes the process arguments on and returns run_app's exit status.
 */
#include "app/shell/run_app.h"

int main(int argc, char** argv)
{
    return run_app(argc, argv);
}
