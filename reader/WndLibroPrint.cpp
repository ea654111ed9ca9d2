// Printing from the book window: the dictionary while its index is shown, else the pages of
// the book, starting from the page on screen.
#include "controls/records/Pagina.h"
#include "reader/BookPrint.h"
#include "reader/LstPagina.h"
#include "reader/PrintDictionary.h"
#include "reader/ReaderConfig.h"
#include "reader/WndIndexer.h"
#include "reader/WndLibro.h"
#include "windows/CommandCodes.h"

void TWndLibro::Print()
{
    TWndIndexer* dictionary = Pane(cmDictionaryIndex);
    if (dictionary && dictionary->Visible) {
        TFormPrintDictionary form;
        form.exec();
        return;
    }
    TFormBookPrint form;
    TPagina* page = PageView ? PageView->GetPagina() : nullptr;
    form.VirtualTree->SelectKind = nkPage;
    form.VirtualTree->SelectCode = page ? page->PageCode : 0;
    form.SetDescription1(ReaderSettings.ImprDescrip1);
    form.SetDescription2(ReaderSettings.ImprDescrip2);
    if (form.exec() == 1) {
        ReaderSettings.ImprDescrip1 = form.GetDescription1();
        ReaderSettings.ImprDescrip2 = form.GetDescription2();
    }
}
