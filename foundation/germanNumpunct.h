#pragma once

#include <locale>
#include <string>

// Number punctuation of the user's locale with "," as decimal point and "."
// as thousands separator.
class germanNumpunct : public std::numpunct_byname<char> {
public:
    explicit germanNumpunct(const std::string &localeName) : std::numpunct_byname<char>(localeName) {}

protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
};
