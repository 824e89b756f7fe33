// TEMPORARY: stands in for the order dialogs until their own sources land;
// the dialogs' files replace this one. Neither action opens a window yet.
#include "BrevaneTester.h"

void BrevaneTester::openOrderDialog_thread()
{
    Exclamation("The new-order dialog is not built yet.");
}

void BrevaneTester::runModify()
{
    ModValues values = TakeModValues(); // keep the queue in step with the messages
    (void)values;
}
