#pragma once

class SequencerOutput;

// What a row asks of the window that holds it after a click.
class OutputRowHost {
public:
    // row has a new selected interval (or none, when row is null): show it
    // and clear the selection of any other row.
    virtual void SelectOutput(SequencerOutput* row) = 0;
    // The user added a change time to a row with the mouse.
    virtual void ChangeAdded() = 0;

protected:
    ~OutputRowHost() = default;
};
