-- Glow Note: a normal note that flashes the screen softly and gives a little extra health when hit.
function onCreate()
	for i = 0, getProperty('unspawnNotes.length') - 1 do
		if getPropertyFromGroup('unspawnNotes', i, 'noteType') == 'Glow Note' then
			setPropertyFromGroup('unspawnNotes', i, 'noteSplashHue', 0.5)
			setPropertyFromGroup('unspawnNotes', i, 'noteSplashBrt', 0.2)
		end
	end
end

function goodNoteHit(id, direction, noteType, isSustainNote)
	if noteType == 'Glow Note' and not isSustainNote then
		cameraFlash('hud', 'FFFFFF', 0.2, true)
		setProperty('health', getProperty('health') + 0.02)
	end
end
