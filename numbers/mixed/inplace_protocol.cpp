#include "numbers/mixed/inplace_protocol.h"

namespace velmora {

// The core's conversions keep the single bit layout of the format in one place.
void SMachineView::Set(float in_f) {
  SQuarkM1 w;
  w.roSetFloat(&in_f);
  aunWords[0] = w.aunWords[0];
  aunWords[1] = w.aunWords[1];
}

void SMachineView::Set(double in_d) {
  const SQuarkM2 w(in_d);
  for (int i = 0; i < 3; ++i) aunWords[i] = w.aunWords[i];
}

}  // namespace velmora
