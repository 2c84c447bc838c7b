// The address sanitizer sees a read of freed memory only in the code it
// instruments: Qt's own code is not, and reads a freed Qt object (a text
// document, a widget freed inside its own event) unseen, since the freed
// memory stays as it was for a while. The lifetime tests fill freed memory
// with a byte that makes every pointer read from it invalid, so Qt's code
// that goes on with a freed object crashes at once in the sanitizer build.

#if defined(__SANITIZE_ADDRESS__)
#define TF_LIFETIME_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TF_LIFETIME_ASAN 1
#endif
#endif

#ifdef TF_LIFETIME_ASAN
// ASAN_OPTIONS set by the caller still win.
extern "C" const char* __asan_default_options() { return "max_free_fill_size=4096:free_fill_byte=190"; }
#endif
#undef TF_LIFETIME_ASAN
