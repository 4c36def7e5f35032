// Clock and number helpers.
#pragma once

// The current time as seconds since 1970, microseconds as the fraction.
double dtime();

// Sleeps at least seconds - 0.01 seconds.
void boinc_sleep(double seconds);

// False for NaN and the infinities.
bool boinc_is_finite(double x);

// strtod in the "C" locale, whatever the program's locale is: numbers
// exchanged with clients always use a decimal point.
double c_strtod(const char* text, char** end);
