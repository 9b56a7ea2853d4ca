#pragma once
// Picks a drop-down list's item as an operator does: the popup opens and the
// item is clicked, or chosen with the keys. Setting the index from code would
// skip the events a real pick raises (a pick of the item already shown changes
// neither index nor text).

class QComboBox;

namespace app::test {

// Opens the popup and clicks the item; fails the test when the popup does not
// close on the click.
void PickWithMouse(QComboBox* box, int index);
// Opens the popup, walks to the item with the arrow keys and presses Enter.
void PickWithKeys(QComboBox* box, int index);

}  // namespace app::test
