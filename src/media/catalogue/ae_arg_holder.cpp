#include "media/catalogue/ae_arg_holder.h"

namespace mivo {

AEArgHolder::AEArgHolder() : args_(RAE::__gnrArg()) {}

AEArgHolder::AEArgHolder(const AEArgHolder& other) {
    Assign(other);
}

AEArgHolder& AEArgHolder::operator=(const AEArgHolder& other) {
    return *this = AEArgHolder(other);
}

void AEArgHolder::Assign(const AEArgHolder& other) {
    if (!args_) {
        args_ = RAE::__gnrArg();
    }
    if (other.args_) {
        args_->CopyFrom(*other.args_);
    }
}

} // namespace mivo
