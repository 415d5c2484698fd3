/*
 * Prompts for a name, then greets with the line read.
 */
#include <iostream>
#include "vx/support.h"
int main() { std::cout << "Your name? " << std::flush << "Hello, " << ReadLine() << "!" << std::endl; }
