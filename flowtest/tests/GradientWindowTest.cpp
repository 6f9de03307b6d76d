#include "flowtest/GradientWindow.h"
#include "friction/tests/CalculatorWindowFixture.h"
