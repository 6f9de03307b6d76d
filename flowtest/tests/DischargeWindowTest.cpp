#include "flowtest/DischargeWindow.h"
#include "friction/tests/CalculatorWindowFixture.h"
