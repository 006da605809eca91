#include "Unit1.h"

#include "Form1Definition.h"
#include "SoundTypes.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* owner)
    : TForm(owner, Form1Definition.Form), Button1(&Add<TButton>(Form1Definition.Button1)),
      ListView1(&Add<TListView>(Form1Definition.ListView1)) {
    for (const SoundTypeRow& row : Form1Definition.ListView1Rows) {
        ListView1->AddItem(row.Caption, row.SubItems);
    }
    ListView1->OnChange = [this](TObject* sender, TListItem* item, TItemChange change) {
        ListView1Change(sender, item, change);
    };
    Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };
}

void TForm1::Button1Click(TObject* /*sender*/) {
    // The button is disabled without a selection; a click queued before that still finds none.
    if (const TListItem* item = ListView1->Selected()) {
        BeepForValueText(item->SubItems().at(0));
    }
}

// Whatever changed, and in whichever row, the button follows the selection.
void TForm1::ListView1Change(TObject* /*sender*/, TListItem* /*item*/, TItemChange /*change*/) {
    Button1->SetEnabled(ListView1->Selected() != nullptr);
}
