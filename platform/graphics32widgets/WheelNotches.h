#pragma once
// Whole steps from the deltas a wheel sends. A high-resolution wheel or a
// touch pad sends many small deltas (15, 30 ...) for one notch of 120; a
// control that steps once per event would step eight times as far.
class TWheelNotches {
public:
    // The whole steps completed by Delta, downwards negative, where a notch
    // makes StepsPerNotch steps: one step a notch, or a share of a notch its
    // share of them. The rest is kept for the next event with its sign, so a
    // turn back cancels it.
    int Add(int Delta, int StepsPerNotch = 1) {
        FRest += Delta * StepsPerNotch;
        const int steps = FRest / kNotch; // towards zero
        FRest -= steps * kNotch;
        return steps;
    }
    void Reset() { FRest = 0; }

    static constexpr int kNotch = 120;

private:
    int FRest = 0;
};
