#pragma once
// Whole wheel notches from the deltas a wheel sends. A high-resolution wheel
// or a touchpad sends many small deltas (15, 30 ...) for one notch of 120; a
// control that steps once per event would step eight times as far.
class TWheelNotches {
public:
    // The whole notches completed by Delta, downwards negative; the rest is
    // kept for the next event, with its sign, so a turn back cancels it.
    int Add(int Delta) {
        FRest += Delta;
        const int notches = FRest / kNotch; // towards zero
        FRest -= notches * kNotch;
        return notches;
    }
    void Reset() { FRest = 0; }

    static constexpr int kNotch = 120;

private:
    int FRest = 0;
};
