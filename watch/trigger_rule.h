#pragma once
// A trigger as the user gives it: LOW:HIGH:LEVEL. The band is in kHz from
// the centre, or in MHz when the centre frequency is known; LEVEL is a level
// in dB, or +N for N dB above the frame's noise floor.
#include <optional>
#include <string>

struct TriggerRule {
    // The band as offsets from the centre, in kHz, low below high.
    double lowKHz = 0.0;
    double highKHz = 0.0;
    // dB, or dB above the noise floor.
    double level = 0.0;
    bool overFloor = false;
};

// False, with a one-line reason in *error, when text is not a trigger.
// Numbers are read the C locale's way whatever the process's locale.
bool ParseTrigger(const std::string& text, std::optional<double> centreHz, TriggerRule* rule,
                  std::string* error);
