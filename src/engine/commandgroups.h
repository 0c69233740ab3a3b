#pragma once
// The groups of command words, one register function per commands file.
// registerAllCommands() calls every one of them; a new commands file declares
// its function here and adds the call there.

namespace corvant {

class CommandTable;

// encerrar: ending the program.
void registerSystemCommands(CommandTable&);
// saveregs, saveobjs, loadregs, reset: the saved-game files and the stores.
void registerSavedGameCommands(CommandTable&);
// reg=, reg+, dup, swap, defreg, getvar...: setting, copying, counting and naming registers.
void registerRegisterCommands(CommandTable&);
// ifreg=, if=, ifmod0..4, ifmodo=...: conditions over registers and the screen model.
void registerConditionCommands(CommandTable&);
// goto, gosub, script, fim, pausa, runtime, trigger, proc, ifarq...: which line runs next.
void registerFlowCommands(CommandTable&);
// putlng, getlng: the language of the game's texts.
void registerLanguageCommands(CommandTable&);
// ifbr=, ifpt+, ifen=...: text blocks written once per language.
void registerLanguageCaptureCommands(CommandTable&);
// sethoje, setagora, showdate, showtime, diftime: the game clock.
void registerClockCommands(CommandTable&);
// winver, executar, setdefs, scriptcmd=: the machine and the program around the game.
void registerOsCommands(CommandTable&);
// display=, tela=, cls, refresh, savebuf, getfoto, fundo=...: pictures, buffers and the screen.
void registerPictureCommands(CommandTable&);
// modo=, defini=, areas=, loadpainel, borda=...: the screen model and the layout settings.
void registerLayoutCommands(CommandTable&);
// linkpainel=, click, linkson, zeralinks, getclick...: links and where the player pressed.
void registerLinkCommands(CommandTable&);
// deftel, defvis, defcmd, deffnc, telacorfnd=, altura=...: geometry and look of the window's parts.
void registerGeometryCommands(CommandTable&);
// print=, postxt, lnfeed=, entrelinha...: text boxes drawn on pictures.
void registerTextBoxCommands(CommandTable&);
// legenda=, hud=, shape=, scroll, flip: subtitles, the overlay, shapes, scrolling and mirroring.
void registerDecorationCommands(CommandTable&);
// msg=, msg+, fonte=, corfnd=, texto, defmsg=...: text output and the text settings.
void registerTextCommands(CommandTable&);
// Text blocks: the lines from one starting with an apostrophe to the next
// apostrophe, written to the screen as one text.
void registerTextBlock(CommandTable&);
// playsnd, dxsound: single waves and the six sound slots.
void registerSoundCommands(CommandTable&);
// pegobj, getnomobj=, ifobj=, lstobj, showobj=, dispobj=...: the objects.
void registerObjectCommands(CommandTable&);
// local=, norte=, getdir, ifnor, lnkscr=, lnkfnc=, ifdir=, setdir: locations, exits and their links.
void registerLocationCommands(CommandTable&);
// loadmap, posmap, showmap, addmap, picmap...: the map page.
void registerMapCommands(CommandTable&);
// inptdef=, input, inptcmd=, inkey, apm: the input box, the keyboard and the event queue.
void registerInputCommands(CommandTable&);
// playmusic, volume=, looping=: the music player and the video panel.
void registerMusicCommands(CommandTable&);
// memo=, margem=, scrollbar=, fndmemo=: the text viewer.
void registerTextViewerCommands(CommandTable&);
// visor=: the picture viewer's modes, hot spots and label.
void registerViewerCommands(CommandTable&);
// cinza=, filtracor, negativo, fxTela, chuva=: tones, screen effects and transitions, the rain.
void registerEffectCommands(CommandTable&);
// pelvaro=: opens the mini-game window on a script and runs it, or closes it.
void registerMiniGameWindowCommands(CommandTable&);
// defpixel, pixel, lineto, elipse, paint, plot, scanplot, getpixel, getmouse...: the main screen's canvas.
void registerCanvasCommands(CommandTable&);
// download, downlist, getnet?, temnet?, ifnet=, ifnet#, getdata, gettxt, logon, logoff, baseurl: the web and the server's files.
void registerWebCommands(CommandTable&);
// savenota, qtdnotas, loadnota: online notes.
void registerNoteCommands(CommandTable&);
// upRegs, dwRegs: the registers, state and objects saved on the server under a code.
void registerCloudCommands(CommandTable&);
// multiplayer, mp_grupo, mp_getreg, mp_putobj...: groups of players sharing registers and objects.
void registerMultiplayerCommands(CommandTable&);
// mp_chat: the chat panel of window 1.
void registerChatCommands(CommandTable&);
// janela=, window=, jan=, win=: the floating picture windows 1, 2 and 3.
void registerFloatingWindowCommands(CommandTable&);

}  // namespace corvant
