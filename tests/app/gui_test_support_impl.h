// Template parts of gui_test_support.h.
#ifndef TARVO_TESTS_APP_GUI_TEST_SUPPORT_IMPL_H
#define TARVO_TESTS_APP_GUI_TEST_SUPPORT_IMPL_H

namespace guitest {

namespace detail {

template <class T>
void collect(wxWindow* parent, std::vector<T*>& found) {
    for (wxWindow* child : parent->GetChildren()) {
        // dynamic_cast also matches subclasses of T. Each window precedes its own children, and
        // siblings keep GetChildren order.
        if (T* match = dynamic_cast<T*>(child)) {
            found.push_back(match);
        }
        collect(child, found);
    }
}

}  // namespace detail

template <class T>
std::vector<T*> findAll(wxWindow* parent) {
    std::vector<T*> found;
    detail::collect(parent, found);
    return found;
}

}  // namespace guitest

#endif
