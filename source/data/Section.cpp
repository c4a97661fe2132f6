// Chart sections made by name.
#include "source/data/Section.h"

#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace game {

int32_t Section::COPYCAT = 0;

// The initializer replaces the header's default of 4 for the beats; the other fields keep the
// values given there.
Section::Section(double beats) : sectionBeats(beats) {
    RT_TRACE("test created section: " + rt::formatNumber(beats));
}

RT_REGISTER_CLASS(Section, "Section", rt::Object) {
    b.field("sectionNotes", &Section::sectionNotes);
    b.field("sectionBeats", &Section::sectionBeats);
    b.field("gfSection", &Section::gfSection);
    b.field("typeOfSection", &Section::typeOfSection);
    b.field("mustHitSection", &Section::mustHitSection);
    b.staticField("COPYCAT", &Section::COPYCAT);
    // C++ default arguments are not part of a constructor's type, so the 4 is given again here.
    b.constructor<double>({rt::Value(4)});
}

}  // namespace game
