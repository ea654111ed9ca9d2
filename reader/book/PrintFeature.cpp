/*
 * Registers printing, enabled while ReaderSettings.PrintPages is set. It runs either the
 * dictionary print form or the book print form, with the page on screen preselected.
 */
#include "reader/book/PrintFeature.h"

#include "controls/records/Pagina.h"
#include "reader/settings/ReaderConfig.h"
#include "reader/forms/PrintDictionary.h"
#include "reader/indexes/WndIndexer.h"
#include "reader/page/LstPagina.h"
#include "windows/CommandCodes.h"

void TPrintFeature::Register(TBookHost& host)
{
    Host = &host;
    host.RegisterCommand(
        cmPrint, [this](TWndCommand&) { Print(); }, [] { return ReaderSettings.PrintPages; });
}

void TPrintFeature::Print()
{
    TWndIndexer* dictionary = Host->Pane(cmDictionaryIndex);
    // A visible dictionary index switches the whole print to the dictionary form.
    if (dictionary && dictionary->Visible) {
        TFormPrintDictionary form;
        form.exec();
        return;
    }
    TFormBookPrint form;
    form.RememberOptions(Options);
    TLstPagina* view = Host->PageView();
    TPagina* page = view ? view->GetPagina() : nullptr;
    form.ShownView = view;
    // The print button prints the page on screen: it starts ticked, the others can be added.
    form.VirtualTree->SelectKind = nkPage;
    // Without a shown page, the selection code is 0.
    form.VirtualTree->SelectCode = page ? page->PageCode : 0;
    form.VirtualTree->SelectChecked = true;
    form.SetDescription1(ReaderSettings.ImprDescrip1);
    form.SetDescription2(ReaderSettings.ImprDescrip2);
    // The two descriptions go back to the settings only when the form ends with result 1, so a
    // cancelled form leaves the stored ones as they were.
    if (form.exec() == 1) {
        ReaderSettings.ImprDescrip1 = form.GetDescription1();
        ReaderSettings.ImprDescrip2 = form.GetDescription2();
    }
}
