/*
 * Passes no command-line arguments on; what run returns becomes the exit status.
 */
#include "app.h"

int main() { return brassnote::run(); }
