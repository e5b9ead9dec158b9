#pragma once

#include <QString>

// The style of a customer's name field by the customer's reliability (0 to 10): 1 to 3
// unreliable (red, white text), 4 to 7 doubtful (yellow, black text), other values neutral.
QString reliabilityStyle(int reliability);
