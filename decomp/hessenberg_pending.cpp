// Operations of the Hessenberg classes whose bodies come with later work: the eigenvalue search.
#include "decomp/auhessenberg.h"
#include "numbers/pending.h"

namespace velmora {

// clang-format off
VELMORA_PENDING(AUHessenbergGen, AUVector&, roFindEigenValues, (AUMatrix**))
VELMORA_PENDING(AUHessenbergHerm, AUVector&, roFindEigenValues, (AUMatrix**))
// clang-format on

}  // namespace velmora
