// Down-casts of components, systems and other polymorphic objects that are looked up by type every frame.
// dynamic_cast walks the class tree and compares type names as strings on each call; for one dynamic type
// the answer (and the pointer adjustment) never changes, so it is remembered per target type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace Engine {

// `object` as a T, or null when it is none (the same answer as dynamic_cast).
template <class T, class B> T* FastCast(B* object) {
    static_assert(std::is_polymorphic_v<B>);
    if constexpr (std::is_base_of_v<std::remove_cv_t<T>, std::remove_cv_t<B>>) {
        return object;
    } else {
        if (!object) return nullptr;
        constexpr std::ptrdiff_t NOT_A_T = PTRDIFF_MIN;
        // Per thread, so that lookups need no lock. Never destroyed: destructors of static objects (a
        // benchmark's shared scene, say) still look components up after the thread's own objects are gone.
        thread_local auto& offsets = *new std::unordered_map<const std::type_info*, std::ptrdiff_t>();
        const std::type_info* type = &typeid(*object);
        auto it = offsets.find(type);
        if (it == offsets.end()) {
            T* cast = dynamic_cast<T*>(object);
            std::ptrdiff_t offset = cast ? reinterpret_cast<const volatile char*>(cast) -
                                               reinterpret_cast<const volatile char*>(object)
                                         : NOT_A_T;
            it = offsets.emplace(type, offset).first;
        }
        if (it->second == NOT_A_T) return nullptr;
        using Byte = std::conditional_t<std::is_const_v<B>, const char, char>;
        return reinterpret_cast<T*>(reinterpret_cast<Byte*>(object) + it->second);
    }
}

} // namespace Engine
