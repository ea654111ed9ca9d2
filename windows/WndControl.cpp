/*
 * A dying control leaves its owner's list without being freed again.
 */
#include "windows/WndControl.h"

#include "windows/WndBase.h"

TWndControl::~TWndControl()
{
    if (OwnerWindow)
        OwnerWindow->RemoveControl(this, false);
}
