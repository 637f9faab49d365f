// The Shell classes, interfaces and property keys the jump-list builder uses, with their published
// values. They live in our namespace so they never clash with the SDK's own declarations; a test on
// the Windows build compares each with the SDK's.
#pragma once

#include "platform/com.h"
#include "platform/com_ptr.h"

namespace corvane {

inline constexpr CLSID CLSID_DestinationList = {
    0x77F10CF0, 0x3DB5, 0x4966, {0xB5, 0x20, 0xB7, 0xC5, 0x4F, 0xD3, 0x5E, 0xD6}};
inline constexpr CLSID CLSID_EnumerableObjectCollection = {
    0x2D3468C1, 0x36A7, 0x43B6, {0xAC, 0x24, 0xD3, 0xF0, 0x2F, 0xD9, 0x60, 0x7A}};
inline constexpr CLSID CLSID_ShellLink = {
    0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

inline constexpr IID IID_ICustomDestinationList = {
    0x6332DEBF, 0x87B5, 0x4670, {0x90, 0xC0, 0x5E, 0x57, 0xB4, 0x08, 0xA4, 0x9E}};
inline constexpr IID IID_IObjectArray = {
    0x92CA9DCD, 0x5622, 0x4BBA, {0xA8, 0x05, 0x5E, 0x9F, 0x54, 0x1B, 0xD8, 0xC9}};
inline constexpr IID IID_IObjectCollection = {
    0x5632B1A4, 0xE38A, 0x400A, {0x92, 0x8A, 0xD4, 0xCD, 0x63, 0x23, 0x02, 0x95}};
inline constexpr IID IID_IShellLinkW = {
    0x000214F9, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IPropertyStore = {
    0x886D8EEB, 0x8CF2, 0x4446, {0x8D, 0x02, 0xCD, 0xBA, 0x1D, 0xBD, 0xCF, 0x99}};

template <>
struct InterfaceIdOf<ICustomDestinationList> {
  static constexpr const IID& value = IID_ICustomDestinationList;
};
template <>
struct InterfaceIdOf<IObjectArray> {
  static constexpr const IID& value = IID_IObjectArray;
};
template <>
struct InterfaceIdOf<IObjectCollection> {
  static constexpr const IID& value = IID_IObjectCollection;
};
template <>
struct InterfaceIdOf<IShellLinkW> {
  static constexpr const IID& value = IID_IShellLinkW;
};
template <>
struct InterfaceIdOf<IPropertyStore> {
  static constexpr const IID& value = IID_IPropertyStore;
};

inline constexpr PROPERTYKEY PKEY_Title = {
    {0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}}, 2};
inline constexpr PROPERTYKEY PKEY_AppUserModel_IsDestListSeparator = {
    {0x9F4C2855, 0x9F79, 0x4B39, {0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3}}, 6};

}  // namespace corvane
