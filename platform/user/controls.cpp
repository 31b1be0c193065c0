// controls.cpp - the built-in window classes: the dialog class and the controls.
//
// FIXME: skeleton only; the dialog manager and the controls register here.
namespace platform {

void registerBuiltinClasses() {}

}  // namespace platform
