#pragma once

// What is left of a deposit invoice when an amount is settled against it.
struct DepositRemainder
{
    double usable = 0;          // the usable net amount stored on the deposit's line
    bool matchesAmount = false; // the amount uses the deposit up
};
