// Spin controls that take whole numbers only. GTK's numeric mode drops each key that is not a
// digit, so "7.5" becomes 75; and text it cannot read becomes the minimum. Here the text stays as
// typed until it is committed (Tab, Enter, leaving the field, or commitTypedText), and text that
// is not a whole number then gives way to the value the field held before.
#ifndef TARVO_APP_WHOLENUMBERSPIN_H
#define TARVO_APP_WHOLENUMBERSPIN_H

#include <string>

class wxSpinCtrl;

namespace WholeNumberSpin {

// Call once, after creating the control.
void install(wxSpinCtrl* spin);

// Makes the field's text its value, so that what the control reports is what it shows. Whole
// numbers outside the range are clamped to it.
void commitTypedText(wxSpinCtrl* spin);

// Reads optional blanks, an optional sign, digits and optional blanks; false for anything else.
// Values beyond the range of `long long` come out as its nearest end.
bool parse(const std::string& text, long long& value);

}  // namespace WholeNumberSpin

#endif
