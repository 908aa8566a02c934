// The raw fields of a pedal tab that hold a value its set does not hold (typed, or refused by the
// set) are marked: their text bold, and "not written" beside their accessible name. A field
// typed back to what the set holds loses its mark.
#pragma once

class PedalTab;
class wxTextCtrl;

class UnwrittenMarks {
public:
    // Marks, or clears the mark of, each of the tab's raw fields.
    static void Update(const PedalTab& tab);
    // Whether `field` carries the mark.
    static bool IsMarked(const wxTextCtrl* field);
};
